#include "fileops/qt/path_clipboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include "fileops/qt/desktop_launcher.h"

QMimeData* PathMimeData(const std::string& path) {
  auto* data = new QMimeData;
  data->setText(QFile::decodeName(QByteArray::fromStdString(path)));
  // RFC 2483: one URI a line, each line ending in CR LF.
  data->setData(QStringLiteral("text/uri-list"), FileUrl(path).toLatin1() + "\r\n");
  return data;
}

void CopyPathToClipboard(const std::string& path) {
  QGuiApplication::clipboard()->setMimeData(PathMimeData(path));
}
