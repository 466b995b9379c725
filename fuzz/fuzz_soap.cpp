// Replies of the web services: a service description and an answer envelope from a server that
// may say anything.
#include "FuzzInput.h"
#include "web/ModInetWeb.h"
#include "web/SoapClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    SoapClient client;
    if (client.loadDescription(bytes))
        for (const SoapClient::Operation& op : client.operations())
            (void)op.inputs.size();
    ModInet::HttpResult reply;
    reply.ok = true;
    reply.body = bytes;
    (void)client.readAnswer(reply);
    return 0;
}
