// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/list_text.h"

#include <QStringDecoder>

namespace logsieve::ui {

// Decodes all the bytes as UTF-8 first; Stateless makes a sequence cut off at the end an error, so
// a lone byte 0xE9 is read as Latin-1 é.
QString textFromBytes(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view);
}

}  // namespace logsieve::ui
