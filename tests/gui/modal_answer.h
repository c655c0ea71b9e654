// Answers the next modal dialog of a given kind from a timer, armed before
// the blocking call; past the deadline every modal widget is closed so that a
// failing test never hangs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class Dialog>
void AnswerModal(std::function<void(Dialog*)> answer, int deadlineMs = 60000) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, deadlineMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<Dialog*>(modal)) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      answer(dialog);
      return;
    }
    if (clock->elapsed() > deadlineMs) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      while (QWidget* w = QApplication::activeModalWidget()) {
        if (!w->close()) break;
      }
      ADD_FAILURE() << "the expected modal dialog never appeared";
    }
  });
  timer->start();
}
