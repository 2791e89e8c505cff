#pragma once
// An event with member-function handlers: at most one handler per receiver, owned by the
// event, called synchronously on the raising thread. Registrations must all be made before
// the event can be raised from a second thread; there is no lock.

#include "EventFunctor.h"

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace Tamsu {

template <class TSender, class TArgs> class CEventT {
public:
    CEventT() = default;
    CEventT(const CEventT&) = delete;
    CEventT& operator=(const CEventT&) = delete;

    template <class TReceiver> class CClassFunctor : public IEventFunctor {
    public:
        using Handler = void (TReceiver::*)(TSender* sender, TArgs* args);

        explicit CClassFunctor(Handler handler) : m_handler(handler) {}

        void Invoke(CEventReceiver* key, const CEventSource* sender,
                    CEventHandlerArgs* args) override {
            // The key is the receiver's CEventReceiver base: a static downcast finds the
            // object even when that base is not at the object's start.
            TReceiver* receiver = static_cast<TReceiver*>(key);
            (receiver->*m_handler)(static_cast<TSender*>(sender), static_cast<TArgs*>(args));
        }

    private:
        Handler m_handler;
    };

    // Registers handler as receiver's only handler of this event, replacing (and destroying)
    // any earlier one of the same receiver.
    template <class TReceiver>
    void Subscribe(TReceiver* receiver, typename CClassFunctor<TReceiver>::Handler handler) {
        static_assert(std::is_base_of_v<CEventReceiver, TReceiver>,
                      "a receiver must derive from Tamsu::CEventReceiver");
        auto functor = std::make_unique<CClassFunctor<TReceiver>>(handler);
        CEventReceiver* key = static_cast<CEventReceiver*>(receiver);
        m_handlers[key] = std::move(functor);
    }

    // Calls every handler once; an exception from a handler ends the raise at once.
    void Raise(TSender* sender, TArgs* args) {
        for (auto& [key, functor] : m_handlers)
            functor->Invoke(key, sender, args);
    }

    std::size_t HandlerCount() const { return m_handlers.size(); }

private:
    std::unordered_map<CEventReceiver*, std::unique_ptr<IEventFunctor>> m_handlers;
};

// The one kind of event this program raises.
using CEvent = CEventT<const CEventSource, CEventHandlerArgs>;

} // namespace Tamsu
