#pragma once

// The files compiled into the program (src/web/resources): images, style
// sheet, scripts and page templates, by their name below that folder
// ("images/ok.png", "js/prototype.js").
struct EmbeddedFile {
    const char* name;
    const unsigned char* bytes;
    int size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const int kEmbeddedFileCount;

// The file of that name, or null.
const EmbeddedFile* findEmbeddedFile(const char* name);
