#pragma once

// One page of the wizard. run() shows it and answers what the user chose.
class Dialog {
public:
    enum Result : int {
        FORWARD = 200,
        BACK = 201,
        QUIT = 202,
        YES = 203,
        NO = 204,
        PROMPT_ANSWERED = 205,
    };

    virtual ~Dialog() = default;
    virtual int run() = 0;
};
