// The file dialogs and the clipboard on Qt 6 Widgets.

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QStringList>

#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/qt/native.h"

// Runs a modal Qt file dialog set up from the caller's description and returns the one chosen
// path, or nothing on cancel; the clipboard functions below pass plain text through the
// application's clipboard, converting at the boundary.
std::optional<std::string> ShowStandardFileDialog(const TForm* owner, const TFileDialog& dialog) {
  QFileDialog box(owner != nullptr ? NativeWindow(*owner) : QApplication::activeWindow(),
                  ToQString(dialog.Title));
  const bool open = dialog.Kind == TFileDialogKind::Open;
  box.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  box.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt reads the patterns from the descriptions' parentheses.
  const QStringList parts = ToQString(dialog.Filter).split(u'|');
  QStringList filters;
  // Descriptions and patterns alternate, so "Text (*.txt)|*.txt|All (*)|*" splits into four parts
  // and parts 0 and 2 are kept.
  for (qsizetype i = 0; i < parts.size(); i += 2) filters << parts[i];
  // Splitting an empty filter still yields one empty part, so the test is on the filter, not the
  // list.
  if (!dialog.Filter.empty()) box.setNameFilters(filters);
  if (!dialog.DefaultExt.empty()) box.setDefaultSuffix(ToQString(dialog.DefaultExt));
  if (!dialog.FileName.empty()) box.selectFile(ToQString(dialog.FileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(box.selectedFiles().front());
}

void SetClipboardText(std::string_view text) {
  QApplication::clipboard()->setText(ToQString(text));
}

// Empty when the clipboard holds no text.
std::string ClipboardText() { return FromQString(QApplication::clipboard()->text()); }
