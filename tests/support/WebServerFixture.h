#pragma once

#include "ProgramFolderFixture.h"
#include "TestHttpServer.h"

#include "web/ModInetWeb.h"

// A program folder and a web server on 127.0.0.1, with a short request time-out so that a
// "slow" reply is one the server holds back a little longer.
class WebServerFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(server.start());
        ModInet::SetRequestTimeout(400);
    }
    void TearDown() override {
        ModInet::SetRequestTimeout(ModInet::DefaultRequestTimeout);
        ProgramFolderFixture::TearDown();
    }
    // config.txt names the test server as the web-service base address.
    void pointAtServer() {
        writeFile(QStringLiteral("DB/Config/config.txt"), server.baseUrl().toUtf8() + "\r\n");
    }

    TestHttpServer server;
};
