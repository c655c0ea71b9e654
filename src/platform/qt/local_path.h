// A file name the user chose in a Qt dialog, as the bytes the system calls
// take (the locale's encoding of file names).
#pragma once

#include <QFile>
#include <QString>
#include <string>

inline std::string LocalPathBytes(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  return std::string(local.constData(), static_cast<size_t>(local.size()));
}
