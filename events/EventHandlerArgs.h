#pragma once
// Polymorphic base of event arguments; the events of this program pass it plain.

namespace Tamsu {

class CEventHandlerArgs {
public:
    virtual ~CEventHandlerArgs() = default;
};

} // namespace Tamsu
