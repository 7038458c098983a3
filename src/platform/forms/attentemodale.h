#pragma once
// For window tests: acts on the next modal window once it is shown (a form shown with
// exec(), a message box), from inside its own event loop.
#include <functional>

class QWidget;

// f receives the modal window, or nullptr when none came within the delay.
void surProchainModal(std::function<void(QWidget*)> f, int delaiMs = 10000);
