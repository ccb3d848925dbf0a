#pragma once

namespace drem::threading {

// Stops and joins every thread of the threading layer: the GUI (idle)
// thread, whatever holds it, with the threads it left ending, and every
// thread whose body stopped its own run (ZThread::JoinRetired). While it
// runs, the GUI thread refuses to start (an idle function registering a new
// idle timer during the stop starts nothing); afterwards it may start again.
// Timer workers belong to their timers, whose owners stop them when they
// are destroyed; a worker stopped from its own delivery is joined here too.
//
// For the library's teardown (the last instance closed, or the process
// exiting). Call it holding no lock that an idle function, a GUI request or
// a thread body takes; on the GUI thread it only makes that thread end.
void ShutDown();

}  // namespace drem::threading
