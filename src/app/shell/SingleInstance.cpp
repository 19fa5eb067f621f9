#include "app/shell/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace clarivo {
namespace {

using CommandLine::InstanceRequest;
using Clock = std::chrono::steady_clock;

// One request per connection: a word and a line feed, answered by "ok" or "unknown".
constexpr std::array<std::pair<InstanceRequest, std::string_view>, 3> words{{
    {InstanceRequest::showSettings, "settings"},
    {InstanceRequest::checkNow, "check-now"},
    {InstanceRequest::quit, "quit"},
}};
constexpr qsizetype longestLine = 32;
// A connection that says nothing useful is dropped after this.
constexpr int connectionTimeoutMs = 2000;
constexpr std::size_t longestSessionName = 40;
constexpr auto retryInterval = std::chrono::milliseconds(50);

std::string_view wordOf(InstanceRequest request) {
    for (const auto& [known, word] : words)
        if (known == request)
            return word;
    return {};
}

std::optional<InstanceRequest> requestOf(std::string_view word) {
    for (const auto& [request, known] : words)
        if (known == word)
            return request;
    return std::nullopt;
}

// The display this process shows on, fit for a file name.
std::string sessionName() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    std::string name = wayland && *wayland ? wayland : x11 && *x11 ? x11 : "default";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    return name.substr(0, longestSessionName);
}

// Whether the other end of `socket` runs as this user.
bool sameUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == getuid();
}

int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

std::string SingleInstance::defaultSocketPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime)
        .filePath(QString::fromStdString("clarivo-" + sessionName() + ".socket"))
        .toStdString();
}

SingleInstance::SingleInstance(std::string socketPath) : socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a start that takes the lock then finds no socket of ours.
    server_.reset();
    lock_.reset();
}

SingleInstance::Claim SingleInstance::claim() {
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(socketPath_ + ".lock"));
    // Held for the whole run: only a lock whose process is gone is stale, never an old one.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return Claim::claimed;
    }
    return lock->error() == QLockFile::LockFailedError ? Claim::heldElsewhere : Claim::unavailable;
}

std::string SingleInstance::send(InstanceRequest request, std::chrono::milliseconds timeout) const {
    const Clock::time_point deadline = Clock::now() + timeout;
    QLocalSocket socket;
    // The running instance takes the lock before it listens: it may not listen yet.
    for (;;) {
        socket.connectToServer(QString::fromStdString(socketPath_));
        if (socket.waitForConnected(remainingMs(deadline)))
            break;
        if (remainingMs(deadline) == 0)
            return "the running Clarivo does not accept requests (" + socket.errorString().toStdString() +
                   ")";
        socket.abort();
        std::this_thread::sleep_for(retryInterval);
    }
    socket.write(QByteArray::fromStdString(std::string(wordOf(request)) + "\n"));
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return "the running Clarivo did not take the request";
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < longestLine) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return "the running Clarivo did not answer";
        answer += socket.readAll();
    }
    if (answer.trimmed() != "ok")
        return "the running Clarivo refused the request";
    return {};
}

std::string SingleInstance::listen(OnRequest onRequest) {
    onRequest_ = std::move(onRequest);
    const QString path = QString::fromStdString(socketPath_);
    // The lock is ours, so a socket file left there belongs to a Clarivo that is gone.
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { accept(); });
    if (!server_->listen(path)) {
        std::string reason = server_->errorString().toStdString();
        server_.reset();
        return reason;
    }
    return {};
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(connectionTimeoutMs, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestLine)
                    socket->abort();
                return;
            }
            const std::optional<InstanceRequest> request =
                requestOf(socket->readLine(longestLine).trimmed().toStdString());
            socket->write(request ? "ok\n" : "unknown\n");
            socket->flush();
            socket->disconnectFromServer();
            if (request && onRequest_)
                onRequest_(*request);
        });
    }
}

} // namespace clarivo
