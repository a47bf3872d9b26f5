#pragma once

#include "JackRig.h"
#include "JackTestServer.h"
#include "QuorProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quor::test {

// A private JACK server and a folder for one test; the player started on it
// headless, with its state in the folder unless the arguments say otherwise.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("quor-standalone-" + JackTestServer::unusedName());
        std::filesystem::create_directories(folder);
        server = std::make_unique<JackTestServer>();
        ASSERT_TRUE(server->ready()) << "jackd -d dummy did not start";
    }
    void TearDown() override {
        player.reset();
        server.reset();
        std::filesystem::remove_all(folder);
    }

    // Starts the player and waits until it plays, connected as asked.
    void startPlayer(std::vector<std::string> arguments, const std::string& name = "quor") {
        arguments.insert(arguments.begin(), "--no-gui");
        player = std::make_unique<QuorProcess>(server->name(), arguments, folder);
        ASSERT_TRUE(player->says("playing as")) << player->errors();
        ASSERT_TRUE(JackRig::waitForPlayer(server->name(), name)) << player->errors();
    }

    std::filesystem::path folder;
    std::unique_ptr<JackTestServer> server;
    std::unique_ptr<QuorProcess> player;
};

} // namespace quor::test
