/*
 * Passes the document's observer calls on as Qt signals from construction to destruction, so the
 * document must outlive this object; contentsChanged follows each structural signal.
 */
#include "document/qt/document_events.h"

DocumentEvents::DocumentEvents(Document& document, QObject* parent) : QObject(parent), document_(document) {
  document_.AddObserver(this);
}

DocumentEvents::~DocumentEvents() { document_.RemoveObserver(this); }

void DocumentEvents::SubtreeRemoved(s_flinfo* parent) {
  emit subtreeRemoved(parent);
  emit contentsChanged();
}

void DocumentEvents::ChildrenReplaced(s_flinfo* dir) {
  emit childrenReplaced(dir);
  emit contentsChanged();
}
