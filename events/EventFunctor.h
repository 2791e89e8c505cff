#pragma once
// A registered handler, called with the receiver's key, the sender and the arguments.

#include "EventHandlerArgs.h"
#include "EventReceiver.h"
#include "EventSource.h"

namespace Tamsu {

class IEventFunctor {
public:
    virtual ~IEventFunctor() = default;
    virtual void Invoke(CEventReceiver* key, const CEventSource* sender,
                        CEventHandlerArgs* args) = 0;
};

} // namespace Tamsu
