#pragma once
// Makes file permissions bind the calling thread even when the tests run as root (as CI
// does): drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the thread's effective
// capabilities for the guard's life, and raises them again afterwards. Linux keeps
// capabilities per thread, so other threads are unaffected. Without root it does nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

class CWithoutFileOverride {
public:
    CWithoutFileOverride() {
        if (::geteuid() != 0 || !Get())
            return;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            dropped[cap / 32].effective &= ~(1u << (cap % 32));
        m_dropped = Set(dropped);
    }
    ~CWithoutFileOverride() {
        if (m_dropped)
            Set(m_saved);
    }
    CWithoutFileOverride(const CWithoutFileOverride&) = delete;
    CWithoutFileOverride& operator=(const CWithoutFileOverride&) = delete;

private:
    bool Get() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, m_saved) == 0;
    }
    static bool Set(__user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};
