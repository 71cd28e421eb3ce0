// Typed views of the replies a plugin reads most, and the records as JSON values.

#include "client_fixture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/views.hpp"

namespace {

using boost::json::object;
using boost::json::value;
using testsupport::ClientFixture;

using Views = ClientFixture;

TEST_F(Views, ReadModelsItemsAndMotionsOfTheHost) {
    const auto models = boost::json::value_to<std::vector<ombrixapi::Model>>(*run(client->get_models()));
    ASSERT_FALSE(models.empty());
    EXPECT_EQ(models.front().model_id, "model-aster");

    const auto items = boost::json::value_to<std::vector<ombrixapi::Item>>(*run(client->get_items()));
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(items.front().item_id.empty());
    EXPECT_FALSE(items.front().item_type.empty());

    const auto motions =
        boost::json::value_to<std::vector<ombrixapi::Motion>>(*run(client->get_motions(models.front().model_id)));
    ASSERT_FALSE(motions.empty());
    EXPECT_FALSE(motions.front().name.empty());
    EXPECT_FALSE(motions.front().motion_path.empty());
}

TEST_F(Views, AnEntryWithoutItsKeysIsAReplyFormatError) {
    for (const value& entry : {value(object{{"Name", "RButtonTop"}}), value(object{{"Name", 3}, {"MotionPath", "m"}}),
                               value("RButtonTop")}) {
        EXPECT_THROW(boost::json::value_to<ombrixapi::Motion>(entry), ombrixapi::ReplyFormatError) << entry;
    }
    EXPECT_THROW(boost::json::value_to<ombrixapi::Model>(value(object{{"ModelID", "Aster"}})), ombrixapi::ReplyFormatError);
}

TEST_F(Views, RecordsBecomeTheirWireObjects) {
    const ombrixapi::LiveParameter parameter{.id = "Wave", .group = "Mine", .base = 0.5, .max = 1.0, .min = 0.0};
    EXPECT_EQ(boost::json::value_from(parameter), value(object{{"Id", "Wave"},
                                                               {"Group", "Mine"},
                                                               {"Base", 0.5},
                                                               {"Max", 1.0},
                                                               {"Min", 0.0},
                                                               {"Repeat", false}}));
    EXPECT_EQ(boost::json::value_from(ombrixapi::ParameterValue{"Button 0", std::int64_t{1}}),
              value(object{{"Id", "Button 0"}, {"Value", 1}}));
}

}  // namespace
