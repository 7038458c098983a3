#pragma once
// What the program does with a failure that no handler took, at the event loop: a
// FinProgramme ends the program (its box, if any, has been shown); anything else gets the
// failure report ("Veuillez noter : ", "Erreur grave n° : ", the program and the
// procedure), then the end. The end hides every window and leaves the event loops; the
// files are already closed (each is opened for one operation).
#include <exception>
#include <functional>
#include <string>

class Application;
class Contexte;

namespace fin {

// The report of a failure that reached the loop from the handler at `origine`.
std::string rapport(std::exception_ptr e, const std::string& origine);

// Sets the application's treatment. `terminer` ends the program with its exit code (by
// default: every window hidden, QCoreApplication::exit); it is called once.
void installer(Application& app, Contexte& ctx, std::function<void(int code)> terminer = {});

// The default end: every window hidden, the loops left with the code.
void terminerProgramme(int code);

} // namespace fin
