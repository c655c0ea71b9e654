// The document's events as signals, for the windows. Every view follows
// these; no controller calls a view.
#pragma once

#include <QObject>

#include "document/document.h"

class DocumentEvents : public QObject, private DocumentObserver {
  Q_OBJECT

 public:
  DocumentEvents(Document& document, QObject* parent);
  ~DocumentEvents() override;

  Document& Doc() const { return document_; }

 signals:
  void aboutToReset();
  void reset();
  void subtreeAboutToBeRemoved(s_flinfo* node);
  void subtreeRemoved(s_flinfo* parent);
  void childrenAboutToBeReplaced(s_flinfo* dir);
  void childrenReplaced(s_flinfo* dir);
  // After subtreeRemoved and childrenReplaced: the figures of entries that
  // stay have changed.
  void contentsChanged();
  void optionsChanged();
  void comparisonChanged();
  void busyChanged(bool busy);

 private:
  void DocumentAboutToReset() override { emit aboutToReset(); }
  void DocumentReset() override { emit reset(); }
  void SubtreeAboutToBeRemoved(s_flinfo* node) override { emit subtreeAboutToBeRemoved(node); }
  void SubtreeRemoved(s_flinfo* parent) override;
  void ChildrenAboutToBeReplaced(s_flinfo* dir) override { emit childrenAboutToBeReplaced(dir); }
  void ChildrenReplaced(s_flinfo* dir) override;
  void OptionsChanged() override { emit optionsChanged(); }
  void ComparisonChanged() override { emit comparisonChanged(); }
  void BusyChanged(bool busy) override { emit busyChanged(busy); }

  Document& document_;
};
