// The simulated host's scene fixture loader: the input as a fixture file, read with
// read_fixture_file and checked as the SimulatedHost constructor builds its scene. A bad
// fixture must be a FixtureError; any other exception escaping is a fault (libFuzzer
// reports it as a crash).

#include "scratch_directory.hpp"

#include "simhost/simulated_host.hpp"

#include <cstddef>
#include <cstdint>

namespace {

const std::string& fixture_path() {
    static const std::string path = (fuzz::scratch_directory() / "fixture.json").string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::write_scratch_file(fixture_path(), {reinterpret_cast<const char*>(data), size});
    try {
        simhost::check_fixture(simhost::read_fixture_file(fixture_path()));
    } catch (const simhost::FixtureError&) {
    }
    return 0;
}
