#pragma once

namespace clarivo {

// Makes SIGTERM, SIGINT and SIGHUP end the application's event loop as its quit command does, so
// that what runs at exit (stopping the bundled service) still runs when the session ends or the
// process is told to stop. Call once, with the application object created. False when the
// signals could not be routed; their default action then stays.
bool quitOnTerminationSignals();

} // namespace clarivo
