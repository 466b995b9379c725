#pragma once

#include "ProgramFolderFixture.h"
#include "TestHttpServer.h"

#include "web/ModInetWeb.h"

// A program folder fixture with a web server on 127.0.0.1, and a short request time-out so that a
// "slow" reply is one the server holds back a little longer.
template <class Base> class WithWebServer : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(server.start());
        ModInet::SetRequestTimeout(400);
    }
    void TearDown() override {
        ModInet::SetRequestTimeout(ModInet::DefaultRequestTimeout);
        Base::TearDown();
    }
    // config.txt names the test server as the web-service base address.
    void pointAtServer() {
        this->writeFile(QStringLiteral("DB/Config/config.txt"), server.baseUrl().toUtf8() + "\r\n");
    }

    TestHttpServer server;
};

// A program folder and a web server.
using WebServerFixture = WithWebServer<ProgramFolderFixture>;
