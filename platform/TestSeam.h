// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mechanism behind the test seams (AlertResponder, ModalSessionObserver,
// OpenPanelResponder, WorkspaceRecorder): while an instance lives it answers in place of
// the desktop. Seams nest; when the newest goes, the one before it answers again.

namespace platform {

template <class Seam>
class TestSeam {
public:
    TestSeam(const TestSeam&) = delete;
    TestSeam& operator=(const TestSeam&) = delete;

    // The newest living seam of this kind, or nullptr.
    static Seam* current() { return static_cast<Seam*>(current_); }

protected:
    TestSeam() : previous_(current_) { current_ = this; }
    ~TestSeam() { current_ = previous_; }

private:
    inline static TestSeam* current_ = nullptr;
    TestSeam* previous_;
};

} // namespace platform
