#pragma once

#include "app/shell/CommandLine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

namespace clarivo {

// One Clarivo per desktop session. The first start holds a lock and listens on a socket beside it
// in the user's runtime directory; a later start finds the lock held and passes its request over
// the socket instead of starting. Only processes of the same user are listened to.
class SingleInstance {
public:
    using OnRequest = std::function<void(CommandLine::InstanceRequest)>;

    // How long a later start waits for the running one to take its request (the running one may
    // itself still be starting).
    static constexpr std::chrono::milliseconds answerTimeout{5000};

    // The socket of this desktop session: in the user's runtime directory, named after the display,
    // so that the sessions of one user on several displays each have their own Clarivo.
    static std::string defaultSocketPath();

    explicit SingleInstance(std::string socketPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Claim {
        // This process is the one instance for as long as it runs.
        claimed,
        // Another Clarivo of this session holds the claim.
        heldElsewhere,
        // The lock cannot be made (no runtime directory, no permission): nothing can be coordinated.
        unavailable,
    };
    Claim claim();

    // Passes `request` to the instance that holds the claim and waits up to `timeout` for it to
    // take it. Empty on success, else the reason.
    std::string send(CommandLine::InstanceRequest request,
                     std::chrono::milliseconds timeout = answerTimeout) const;

    // After a successful claim: takes requests from later starts, each handed to `onRequest` on
    // the main loop. Empty on success, else the reason.
    std::string listen(OnRequest onRequest);

    const std::string& socketPath() const { return socketPath_; }

private:
    void accept();

    std::string socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    OnRequest onRequest_;
};

} // namespace clarivo
