#include "events/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Tamsu::CEvent;
using Tamsu::CEventHandlerArgs;
using Tamsu::CEventReceiver;
using Tamsu::CEventSource;

namespace {

// A base before CEventReceiver puts the receiver base away from the object's start, as in
// the main window; a wrong pointer conversion would show up as a wrong name.
struct SPadding {
    virtual ~SPadding() = default;
    double m_padding[4] = {};
};

struct SReceiver : SPadding, CEventReceiver {
    explicit SReceiver(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log) {}
    void OnFirst(const CEventSource*, CEventHandlerArgs*) { m_log->push_back(m_name + ".first"); }
    void OnSecond(const CEventSource*, CEventHandlerArgs*) { m_log->push_back(m_name + ".second"); }
    void OnLogAndThrow(const CEventSource*, CEventHandlerArgs*) {
        m_log->push_back(m_name);
        throw std::runtime_error(m_name);
    }
    std::string m_name;
    std::vector<std::string>* m_log;
};

} // namespace

TEST(Event, RaisingWithoutHandlersDoesNothing) {
    CEvent event;
    CEventHandlerArgs args;
    EXPECT_NO_THROW(event.Raise(nullptr, &args));
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(Event, HandlersRunOnTheRightObjectWithSenderAndArguments) {
    std::vector<std::string> log;
    SReceiver session("session", &log), window("window", &log);
    CEvent played;
    played.Subscribe(&session, &SReceiver::OnFirst);
    played.Subscribe(&window, &SReceiver::OnSecond);

    CEventHandlerArgs args;
    played.Raise(nullptr, &args);

    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"session.first", "window.second"}));
}

TEST(Event, SecondRegistrationOfAReceiverReplacesTheFirst) {
    std::vector<std::string> log;
    SReceiver window("window", &log);
    CEvent played;
    played.Subscribe(&window, &SReceiver::OnFirst);
    played.Subscribe(&window, &SReceiver::OnSecond);
    EXPECT_EQ(played.HandlerCount(), 1u);

    CEventHandlerArgs args;
    played.Raise(nullptr, &args);
    EXPECT_EQ(log, (std::vector<std::string>{"window.second"}));
}

TEST(Event, OneReceiverOnTwoEventsHasTwoIndependentRegistrations) {
    std::vector<std::string> log;
    SReceiver window("window", &log);
    CEvent played, complete;
    played.Subscribe(&window, &SReceiver::OnFirst);
    complete.Subscribe(&window, &SReceiver::OnSecond);

    CEventSource sender;
    CEventHandlerArgs args;
    complete.Raise(&sender, &args);
    played.Raise(&sender, &args);
    EXPECT_EQ(log, (std::vector<std::string>{"window.second", "window.first"}));
}

TEST(Event, HandlerExceptionEndsTheRaise) {
    // Every handler logs, then throws. Whichever the map calls first, its exception must end
    // the raise: exactly one entry, and it is the one the exception names. Several receivers,
    // so a raise that went on after a throw cannot pass by luck of the iteration order.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<SReceiver>> receivers;
    CEvent event;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        receivers.push_back(std::make_unique<SReceiver>(name, &log));
        event.Subscribe(receivers.back().get(), &SReceiver::OnLogAndThrow);
    }

    CEventHandlerArgs args;
    std::string thrown;
    try {
        event.Raise(nullptr, &args);
    } catch (const std::runtime_error& e) {
        thrown = e.what();
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], thrown);

    // The event stays usable: the next raise again ends at its first handler.
    log.clear();
    EXPECT_THROW(event.Raise(nullptr, &args), std::runtime_error);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Event, DestroyingAnEventNeverCallsItsHandlers) {
    std::vector<std::string> log;
    SReceiver window("window", &log);
    {
        CEvent event;
        event.Subscribe(&window, &SReceiver::OnFirst);
    }
    EXPECT_TRUE(log.empty());
}
