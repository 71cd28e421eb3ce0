#include "host_connection.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/log.hpp"

namespace vorivaver {
namespace {

// The host refused or closed normally: its answers were understood, the request was not.
bool is_host_error(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ombrixapi::APIError&) {
        return true;
    } catch (const ombrixapi::CleanCloseError&) {
        return true;
    } catch (const ombrixapi::ReplyFormatError&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string message_of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace

HostConnection::HostConnection(boost::asio::any_io_executor executor, HostAddress address)
    : executor_(std::move(executor)), address_(std::move(address)) {}

void HostConnection::start_connection_task() {
    connection_task_ = TaskHandle<Client>::start(executor_, connect_ombrix_stage(address_));
}

void HostConnection::fail(std::exception_ptr failure) {
    const std::string message = message_of(failure);
    ombrixapi::log_line((is_host_error(failure) ? "Ombrix Stage API exception! " : "Connection closed. Caught exception. ") +
                        message);
    error_ = message;
    client_.reset();
    if (connection_task_.finished()) start_connection_task();
}

}  // namespace vorivaver
