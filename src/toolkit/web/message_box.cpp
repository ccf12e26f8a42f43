// The standard message box in the page: a modal dialog with the caption as
// its heading, the text as text and one OK button that closes it. A box
// closed (by its OK or Esc) leaves the page, so that a page shown many
// boxes is no larger for them.

#include "toolkit/message_box.h"

#include <cstdio>

#include "toolkit/web/native.h"

void ShowStandardMessageBox(const TMessageBox& box) {
  // Also on the console, where a page's errors are looked for.
  std::fprintf(stderr, "%s: %s\n", box.Caption.c_str(), box.Text.c_str());
  val dialog = MakeElement("dialog", Document()["body"]);
  const char* kind = box.Type == TMsgDlgType::mtWarning ? "tk-box tk-warning"
                     : box.Type == TMsgDlgType::mtError ? "tk-box tk-error"
                                                        : "tk-box tk-information";
  dialog.set("className", kind);
  dialog.call<void>("setAttribute", val("role"), val("alertdialog"));
  val caption = MakeElement("h2", dialog);
  caption.set("id", ToJs(NewElementId()));
  caption.set("textContent", ToJs(box.Caption));
  val text = MakeElement("p", dialog);
  text.set("id", ToJs(NewElementId()));
  text.set("className", "tk-box-text");
  text.set("textContent", ToJs(box.Text));
  dialog.call<void>("setAttribute", val("aria-labelledby"), caption["id"]);
  dialog.call<void>("setAttribute", val("aria-describedby"), text["id"]);
  // A form of the dialog's own kind closes it without a script.
  val form = MakeElement("form", dialog);
  form.set("method", "dialog");
  val ok = MakeElement("button", form);
  ok.set("className", "tk-box-ok");
  ok.set("textContent", "OK");
  val once = val::object();
  once.set("once", true);
  dialog.call<void>("addEventListener", val("close"), dialog["remove"].call<val>("bind", dialog),
                    once);
  dialog.call<void>("showModal");
  ok.call<void>("focus");
}
