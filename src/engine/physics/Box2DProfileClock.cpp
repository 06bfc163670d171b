// Box2D times every island of every step, and every time-of-impact search, for its b2Profile:
// seven gettimeofday calls per island. With one island per fighter that is seven clock reads per
// fighter per step, several per cent of the headless match's main thread, for figures this game
// never reads. These definitions stand in for the library's own: the library calls b2Timer
// through its procedure linkage table, and the executable's definitions come first in the
// dynamic linker's search, so Box2D's profile reads zero and no clock is read.
//
// Built into every executable that links arena_core (an interface source of that library): an
// object in the static library would not be linked, since nothing in the game refers to it.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
