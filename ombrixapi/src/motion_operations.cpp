// Motion operations of OmbrixRequest.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_motions(std::string model_id) {
    return reply_field(channel_, debug_, build_request("GetMotions", single_member("ModelId", std::move(model_id))),
                       "Motions");
}

OmbrixRequest::awaitable<object> OmbrixRequest::start_motion(std::string model_id, std::string motion_path) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("MotionPath", std::move(motion_path));
    return whole_data(channel_, debug_, build_request("StartMotion", std::move(data)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::stop_motion(std::string model_id) {
    return whole_data(channel_, debug_, build_request("StopMotion", single_member("ModelId", std::move(model_id))));
}

}  // namespace ombrixapi
