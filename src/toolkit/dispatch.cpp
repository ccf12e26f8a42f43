// The one way every event handler runs, the same on every platform: what
// escapes it goes to the standard error box, and the text boxes it wrote
// to are brought up to date afterwards.

#include "toolkit/dispatch.h"

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/exception.h"

bool Dispatch(const std::function<void()>& handler) {
  bool finished = false;
  try {
    handler();
    finished = true;
  } catch (const Exception& exception) {
    TApplication::ShowExceptionBox(exception);
  } catch (const std::exception& exception) {
    TApplication::ShowExceptionBox(Exception(exception.what()));
  } catch (...) {
    // Nothing to say about an exception that carries no message.
    TApplication::ShowExceptionBox(Exception(""));
  }
  TMemo::FlushAll();
  return finished;
}
