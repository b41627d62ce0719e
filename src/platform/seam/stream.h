// stream.h -- a live stream of a run's answers (network play): what this run records goes to
// it, and while another machine owns the input the run plays what it brings instead.
#pragma once
#include <cstdint>
#include "tape_format.h"

namespace rf::tape {

class Stream {
public:
  virtual ~Stream() = default;
  // A unit this run recorded, its own answer: for the others.
  virtual void recorded(const Unit& u) = 0;
  // While the run follows: the next unit to play where the game wants one of this kind (a
  // run of empty deliveries fits a delivery), waited for with the window kept alive. Null
  // when there is none to play: the stream has ended, the run was asked to quit, or the
  // run's own input counts again (the stream called follow(false) first). A unit of
  // another kind is the stream's to judge: it may give it (the run then parts), or end
  // the connection that sent it and let the run's own input count.
  virtual const Unit* next(Unit::Kind wanted) = 0;
  // The unit next() gave has been played.
  virtual void taken() = 0;
  // The game hands the input to tank n's player, and back to the host's.
  virtual void for_tank(uint8_t n) = 0;
  virtual void for_host() = 0;
  // The run following waited out a delay or a frame to keep its pace: a run of empty
  // deliveries may hold many, so the link is looked after here as well.
  virtual void kept_pace() {}
};

// The stream of this run, null without one; attaching none detaches it.
void attach(Stream* s);
Stream* stream();

}  // namespace rf::tape
