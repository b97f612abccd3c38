#pragma once

// The fixture of tests that talk to a local server: sockets started, the
// network settings restored after each test, and the maker's server pointed
// at the local one on request.

#include "framework/io/YSocketPlatform.h"
#include "framework/io/YSocketStream.h"
#include "tests/framework/io/YLocalHTTPServer.h"

#include <gtest/gtest.h>

#include <string>

class YNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(YSocketPlatform::Startup());
        mSaved = YGetNetworkSettings();
    }
    void TearDown() override { YSetNetworkSettings(mSaved); }

    // host[:port] as the maker's server address.
    static void UseServer(const std::string& address)
    {
        YNetworkSettings settings = YGetNetworkSettings();
        settings.serverAddress = YString::YStringCopy8Bit(address.c_str());
        YSetNetworkSettings(settings);
    }
    static void UseServer(const YLocalHTTPServer& server) { UseServer("127.0.0.1:" + std::to_string(server.Port())); }

    YNetworkSettings mSaved;
};
