#pragma once

// What one toggle on the component page does to a component. A component's
// category (from its install mode) selects a cyclic table of (mark, state);
// toggling moves one entry on, skipping removal where the component cannot
// be removed. Each state enters its request through
// DlgComponents::changeComponentState, which resolves and confirms it.

#include <memory>

#include "components/request_mode.h"
#include "components/wx_component.h"

class ComponentManager;
class ComponentsChangeset;

class ChangeState {
public:
    // Makes a state of one class.
    class BaseInstantiator {
    public:
        virtual ~BaseInstantiator() = default;
        virtual std::unique_ptr<ChangeState> create(int category, char mark, WxComponent* component) const = 0;
    };
    template <class State>
    class Instantiator : public BaseInstantiator {
    public:
        std::unique_ptr<ChangeState> create(int category, char mark, WxComponent* component) const override {
            return std::make_unique<State>(category, mark, component);
        }
    };

    // 0 up to date, 1 update available, 2 not installed, 3 not available.
    static int categoryOf(InstallMode mode);
    // The state the mark stands for in the category's table or, toggling,
    // the one after it. A mark the table lacks is an internal error.
    static std::unique_ptr<ChangeState> create(int category, char mark, WxComponent* component, bool toggle);
    // Whether the component's build and the component itself allow removing it.
    static bool removalAllowed(const WxComponent& component);

    ChangeState(int category, char mark, WxComponent* component)
        : category(category), mark(mark), component(component) {}
    virtual ~ChangeState() = default;

    // Carries the state out; false when the administrator declined.
    virtual bool apply(ComponentManager& manager) = 0;
    // Asks about the changes the resolution added; true to go on.
    virtual bool confirm(const ComponentsChangeset& changes);

    int category;
    char mark;                  // the component's mark when the state was made
    WxComponent* component;     // not owned
};

// A state that enters one request.
template <RequestMode kRequest>
class ChangeStateRequesting : public ChangeState {
public:
    using ChangeState::ChangeState;
    bool apply(ComponentManager& manager) override;
};

class ChangeStateLeaveInstalled : public ChangeStateRequesting<REQ_LEAVE> {
public:
    using ChangeStateRequesting::ChangeStateRequesting;
};
class ChangeStateRemove : public ChangeStateRequesting<REQ_REMOVE> {
public:
    using ChangeStateRequesting::ChangeStateRequesting;
};
class ChangeStateUpdate : public ChangeStateRequesting<REQ_INSTALL> {
public:
    using ChangeStateRequesting::ChangeStateRequesting;
};
class ChangeStateNoUpdate : public ChangeStateRequesting<REQ_LEAVE> {
public:
    using ChangeStateRequesting::ChangeStateRequesting;
};
class ChangeStateLeaveNotInstalled : public ChangeStateRequesting<REQ_LEAVE> {
public:
    using ChangeStateRequesting::ChangeStateRequesting;
};
class ChangeStateInstall : public ChangeStateRequesting<REQ_INSTALL> {
public:
    using ChangeStateRequesting::ChangeStateRequesting;
};

// A component that cannot change: apply raises the error that says why.
class ChangeStateInvalid : public ChangeState {
public:
    using ChangeState::ChangeState;
    bool apply(ComponentManager& manager) override;
};
