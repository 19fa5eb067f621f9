#pragma once

#include "service/CorrectionService.h"
#include "service/HttpServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace clarivo::testing_support {

// The service behind a real HTTP server on 127.0.0.1, on a port of the system's choosing.
class RunningService {
public:
    RunningService(service::CorrectionBackend& backend, const service::Clock& clock,
                   const service::ServiceLimits& limits = {},
                   const service::HttpServer::Settings& settings = {},
                   service::MemoryBudget::Reader memory = &service::MemoryBudget::currentResidentBytes)
        : service_(backend, clock, limits, std::move(memory)) {
        std::string error;
        server_ = service::HttpServer::start(service_, settings, error);
        if (!server_)
            throw std::runtime_error(error);
    }

    ~RunningService() {
        service_.stop();
        server_->stop();
    }

    int port() const { return server_->port(); }
    service::CorrectionService& service() { return service_; }
    service::HttpServer& server() { return *server_; }

private:
    service::CorrectionService service_;
    std::unique_ptr<service::HttpServer> server_;
};

} // namespace clarivo::testing_support
