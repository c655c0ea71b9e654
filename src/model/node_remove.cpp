#include "model/node_remove.h"

#include "model/node.h"

void SubtractFromAncestors(s_flinfo* n, int64_t occupancy, int64_t size) {
  for (s_flinfo* a = n->parent; a != nullptr; a = a->parent) {
    a->set_totsize(a->totsize() - size);
    a->set_totclsize(a->totclsize() - occupancy);
  }
}

bool RemoveNode(s_flinfo* n) {
  SubtractFromAncestors(n, n->clsize, n->size);
  FreeChildren(n);
  s_flinfo* p = n->parent;
  p->set_count(p->count() - 1);
  if (p->child() == n) {
    p->set_child(n->next);
  } else {
    s_flinfo* q = p->child();
    while (q != nullptr && q->next != n) q = q->next;
    if (q == nullptr) return false;
    q->next = n->next;
  }
  return true;
}
