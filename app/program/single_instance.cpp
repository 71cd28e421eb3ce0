#include "program/single_instance.hpp"

#include "constants.hpp"
#include "files/data_folder.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"

#include <exception>
#include <string>

namespace vorivaver {

SingleInstance::SingleInstance() {
    try {
        const auto path = get_app_data_path(LOCK_FILE);
        platform::create_private_directories(path.parent_path());
        lock_.emplace(path);
    } catch (const std::exception& error) {
        ombrixapi::log_line(std::string("Cannot check whether vORivaver is already running: ") + error.what());
    }
}

}  // namespace vorivaver
