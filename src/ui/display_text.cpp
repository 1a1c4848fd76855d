// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display_text.h"

#include <QFile>
#include <QStringDecoder>

namespace logsieve::ui {

QString displayText(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Stateless: a sequence cut off at the end is an error too, not a wait for more bytes.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view);
}

std::string typedBytes(const QString& text) {
  return text.toUtf8().toStdString();
}

std::string pathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace logsieve::ui
