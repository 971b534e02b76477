#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>

namespace dustmere::app {

// Sleeps while `word` holds `value`, until wakeSleepers() (or for no reason:
// the caller looks again). std::atomic's own wait yields the processor a
// few times before it sleeps, each a call into the system.
void sleepWhile(const std::atomic<uint32_t>& word, uint32_t value);
// Wakes up to `count` threads sleeping on `word`, in one call.
void wakeSleepers(const std::atomic<uint32_t>& word, int count = INT_MAX);
// A few dozen cycles' pause in a loop that looks for another thread's work.
inline void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Calls `body(0)` … `body(count − 1)`, each once, spread over as many
// threads as the calling task arena holds (the calling thread among them),
// and returns once all have returned; an exception one of them throws is
// thrown here once the others are done.
//
// The map's paints fan out here rather than to oneTBB's workers: those of
// oneTBB 2021 keep asking for work for a millisecond after a loop ends
// (their delayed leave, which only later releases let an arena turn off), a
// millisecond of processor time a worker after every paint, a frame's third
// on six of them. The threads here sleep as soon as no index is left. They
// are threads of Qt's global pool: QPainter fills a large shape on such a
// thread itself, where on any other it splits the fill into tasks on that
// pool and waits for them (a wake and a sleep each, dozens a paint).
//
// One loop at a time uses the threads: a loop started while another runs
// (on another thread, or from within a body) runs on its calling thread alone.
void forEachOnPaintThreads(int count, const std::function<void(int)>& body);
// The same where the indices below `painterCount` fill with QPainter: a
// calling thread outside Qt's pool takes none of those (it takes the others,
// from the highest down), as its fills would be handed to the pool's threads
// in pieces while it waited.
void forEachOnPaintThreadsPaintersFirst(int count, int painterCount, const std::function<void(int)>& body);

// Calls `body` on one of those threads while the calling thread sleeps, and
// returns once it has returned (an exception it throws is thrown here); on
// the calling thread when they are taken by another loop, this one among
// them. For a paint kept to one thread: from outside Qt's pool, QPainter
// splits the fill of a large shape into tasks on the pool's threads, waking
// them, where on one of them it fills in place.
void onPaintThread(const std::function<void()>& body);

} // namespace dustmere::app
