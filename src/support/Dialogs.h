#pragma once

#include <QString>

// An OK box without icon, in the foreground.
void ShowMessageBox(const QString& text, const QString& caption);
// A question box (MB_YESNO, MB_YESNOCANCEL, MB_SAVEDISCARDCANCEL or
// MB_REMOVECANCEL); returns
// IDYES 6, IDNO 7 or IDCANCEL 2.
int AskMessageBox(const QString& text, const QString& caption, int buttons);
// The platform's standard notice: an OK box captioned with the program title.
void ShowNotice(const QString& text);
// Opens a document or address with its default program without waiting:
// 0 on success, a small error code (below 32) on failure.
int ShellOpen(const QString& file);
