// Item operations of OmbrixRequest: the items shown, placed and registered in the host.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_items() {
    return reply_field(channel_, debug_, build_request("GetItems", {}), "Items");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::add_item(std::string scene_id,
                                                                                std::string item_path) {
    object data;
    data.emplace("SceneId", std::move(scene_id));
    data.emplace("ItemPath", std::move(item_path));
    return reply_field(channel_, debug_, build_request("AddItem", std::move(data)), "ItemId");
}

OmbrixRequest::awaitable<object> OmbrixRequest::remove_item(std::string item_id) {
    return whole_data(channel_, debug_, build_request("RemoveItem", single_member("ItemId", std::move(item_id))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::move_item(std::string item_id, Placement placement) {
    return whole_data(channel_, debug_, build_request("MoveItem", placement_data("ItemId", std::move(item_id), placement)));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_items() {
    return reply_field(channel_, debug_, build_request("GetRegisteredItems", {}), "RegisteredItems");
}

}  // namespace ombrixapi
