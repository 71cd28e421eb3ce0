#pragma once
/// \file
/// The scene a simulated host serves, as a fixture: reading one from a file, the built-in
/// default, and checking one without starting a host. The format is described in
/// simhost/README.md.

#include "ombrixapi/config.hpp"

#include <boost/json/value.hpp>

#include <stdexcept>
#include <string>

namespace simhost {

/// A fixture that cannot serve as a scene, or a fixture file that cannot be read; the
/// message says what is wrong and where.
class FixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads and parses a fixture file (JSON). Throws `FixtureError`; the scene itself is
/// checked when a host is built from it.
boost::json::value read_fixture_file(const std::string& path);

/// The built-in default scene, as a fixture.
boost::json::value default_fixture();

/// Checks `fixture` as the SimulatedHost constructor does, without starting a host.
/// Throws `FixtureError` saying what is wrong where.
void check_fixture(const boost::json::value& fixture);

}  // namespace simhost
