#pragma once
// A JACK server of the test's own: dummy backend, no sound hardware, a name of its own so it
// meets no other server. Ended with TERM by its process id when the object
// goes, whatever the test's outcome. Also starts the stock JACK tools as child processes.

#include <string>
#include <sys/types.h>
#include <vector>

class CJackServer {
public:
    // How the server meets a client that is late for a cycle (a loaded machine without
    // real-time scheduling makes that common). Asynchronous, it starts the next cycle anyway
    // and runs the late cycle's clients again: a writer run twice for one cycle overwrites
    // MIDI that no reader has seen, so notes vanish between any two clients, ours or not.
    // Waiting for every client loses nothing, but a stock tool that is told to end then
    // takes ten client time-outs to go (End's grace covers one).
    enum class Cycles { SkipLateClients, WaitForEveryClient };

    explicit CJackServer(Cycles cycles = Cycles::SkipLateClients);
    ~CJackServer();
    CJackServer(const CJackServer&) = delete;
    CJackServer& operator=(const CJackServer&) = delete;

    // False (with the reason in Error()) when jackd could not be started or never answered.
    bool IsReady() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    const std::string& Name() const { return m_name; }

    // Stops the server now, as a crash or a user would (TERM), and waits for it to end.
    void Stop();

    // Starts a program with this server as its JACK server; stdout goes to outputFile (or
    // nowhere when empty). Returns the process id, or -1.
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& outputFile = "");
    // Ends a child with TERM and reaps it (KILL after a generous grace).
    static void End(pid_t pid);

private:
    std::string m_name;
    std::string m_error;
    pid_t m_pid = -1;
    bool m_ready = false;
};
