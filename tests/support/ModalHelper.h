#pragma once
// Acting on one modal window that the code under test opens with exec(): the
// action runs from a timer once the window is up. For several windows, or to
// fail on stray ones, use ModalScript.
#include <QWidget>
#include <functional>

namespace testsupport {
// Calls act(window) on the first modal widget other than `except` that shows up
// within timeoutMs; none fails the running test. The action usually ends with
// window->close() or a click.
void onNextModal(std::function<void(QWidget*)> act, QWidget* except = nullptr, int timeoutMs = 5000);
// Stops the helpers still waiting; those count as failed when failPending.
// The fixture and the test main call it, so no helper outlives its test.
void stopModalHelpers(bool failPending);
bool modalHelpersPending();
}
