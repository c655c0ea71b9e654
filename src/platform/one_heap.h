// Every thread allocating from one heap.
#pragma once

// The C library would give each thread that allocates a heap of its own and
// keep what that thread freed resident there for the rest of the run: a read
// with dozens of workers left megabytes behind. The program's threads
// allocate little and seldom (the nodes come from their own arenas), so one
// heap costs no speed. Called once at program start, before any thread.
void UseOneHeap();
