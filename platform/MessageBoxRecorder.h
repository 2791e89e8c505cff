#pragma once
// For tests: records every message box shown while it lives instead of showing it.

#include "MessageBox.h"

#include <vector>

namespace platform {

class CMessageBoxRecorder {
public:
    CMessageBoxRecorder();
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    const std::vector<SMessageBox>& Boxes() const { return m_boxes; }
    void Clear() { m_boxes.clear(); }

private:
    std::vector<SMessageBox> m_boxes;
    MessageBoxHandler m_previous;
};

} // namespace platform
