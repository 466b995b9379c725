#include "web/SoapClient.h"

#include "web/ModInetWeb.h"

#include <QDeadlineTimer>
#include <QHash>
#include <pugixml.hpp>
#include <sstream>
#include <string>

namespace {

constexpr const char* WsdlNs = "http://schemas.xmlsoap.org/wsdl/";
constexpr const char* Soap11Ns = "http://schemas.xmlsoap.org/wsdl/soap/";
constexpr const char* XsdNs = "http://www.w3.org/2001/XMLSchema";
constexpr const char* EnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString localPart(const char* qname) {
    const QString name = text(qname);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString prefixPart(const char* qname) {
    const QString name = text(qname);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.left(colon);
}

// The namespace a prefix stands for at a node (the empty prefix: the default namespace).
QString namespaceOf(pugi::xml_node node, const QString& prefix) {
    const std::string attribute = prefix.isEmpty() ? std::string("xmlns") : "xmlns:" + prefix.toStdString();
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (n.type() != pugi::node_element) continue;
        if (const pugi::xml_attribute a = n.attribute(attribute.c_str())) return text(a.value());
    }
    return {};
}

// The reading of a description in progress: how many elements it looked at, and when it has to
// give up. A hostile description must not hold the window past the call's time-out.
struct Reading {
    qint64 steps = 0;
    QDeadlineTimer deadline = QDeadlineTimer::Forever;
};
thread_local Reading* reading = nullptr;

struct DeadlinePassed {};

bool is(pugi::xml_node node, const char* ns, const char* local) {
    if (reading && (++reading->steps & 1023) == 0 && reading->deadline.hasExpired()) throw DeadlinePassed{};
    return node.type() == pugi::node_element && localPart(node.name()) == QLatin1String(local) &&
           namespaceOf(node, prefixPart(node.name())) == QLatin1String(ns);
}

QList<pugi::xml_node> children(pugi::xml_node node, const char* ns, const char* local) {
    QList<pugi::xml_node> out;
    for (pugi::xml_node c : node.children())
        if (is(c, ns, local)) out << c;
    return out;
}

pugi::xml_node child(pugi::xml_node node, const char* ns, const char* local) {
    for (pugi::xml_node c : node.children())
        if (is(c, ns, local)) return c;
    return {};
}

pugi::xml_node named(pugi::xml_node parent, const char* ns, const char* local, const QString& name) {
    for (pugi::xml_node c : children(parent, ns, local))
        if (text(c.attribute("name").value()) == name) return c;
    return {};
}

// The children of one kind by their names, each name's first, found in one pass: a description
// names thousands of operations and messages, and each is looked up by name.
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(pugi::xml_node parent, const char* ns, const char* local) {
        for (pugi::xml_node c : children(parent, ns, local))
            if (const QString name = text(c.attribute("name").value()); !byName.contains(name))
                byName.insert(name, c);
    }
    pugi::xml_node operator[](const QString& name) const { return byName.value(name); }

private:
    QHash<QString, pugi::xml_node> byName;
};

struct QualifiedName {
    QString ns;
    QString local;
};

QualifiedName resolve(pugi::xml_node context, const char* qname) {
    return {namespaceOf(context, prefixPart(qname)), localPart(qname)};
}

QString allText(pugi::xml_node node) {
    QString out;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += text(c.value());
    return out;
}

// The element names of a complex type's sequence (or all), in order.
QStringList sequenceNames(pugi::xml_node complexType) {
    QStringList names;
    for (const char* group : {"sequence", "all"}) {
        for (pugi::xml_node seq : children(complexType, XsdNs, group)) {
            for (pugi::xml_node e : children(seq, XsdNs, "element")) {
                const char* name = e.attribute("name").value();
                names << (*name ? text(name) : localPart(e.attribute("ref").value()));
            }
        }
    }
    return names;
}

} // namespace

bool SoapClient::fail(const QString& why) {
    error = why;
    return false;
}

bool SoapClient::mssoapinit(const QString& descriptionAddress) {
    tns.clear();
    location.clear();
    ops.clear();
    error.clear();

    // Reading the description counts towards the call's time-out as fetching it does.
    const QDeadlineTimer deadline(timeout > 0 ? timeout : ModInet::RequestTimeout());
    const ModInet::HttpResult reply = ModInet::HttpExchange(
        descriptionAddress, "GET", {}, {}, int(deadline.remainingTime()), ModInet::WaitMode::BlockInput);
    if (!reply.ok) return fail(QStringLiteral("service description: ") + reply.error);
    return loadDescription(reply.body, deadline);
}

namespace {

// What a description's schemas declare, looked up by namespace and name: the first schema of the
// namespace that declares the element, and the complex types of that schema.
class SchemaIndex {
public:
    explicit SchemaIndex(pugi::xml_node types) {
        for (pugi::xml_node schema : children(types, XsdNs, "schema")) {
            Schema& s = schemas.emplace_back();
            s.node = schema;
            s.ns = text(schema.attribute("targetNamespace").value());
            s.elements = NameIndex(schema, XsdNs, "element");
            s.types = NameIndex(schema, XsdNs, "complexType");
        }
    }
    struct Found {
        pugi::xml_node schema;
        pugi::xml_node element;
        const NameIndex* types = nullptr;
    };
    Found element(const QString& ns, const QString& name) const {
        for (const Schema& s : schemas)
            if (s.ns == ns)
                if (const pugi::xml_node decl = s.elements[name]) return {s.node, decl, &s.types};
        return {};
    }

private:
    struct Schema {
        pugi::xml_node node;
        QString ns;
        NameIndex elements;
        NameIndex types;
    };
    std::vector<Schema> schemas;
};

// What is worked out once for a node that many operations may share (a message, a type).
template <class Value> class PerNode {
public:
    template <class Make> const Value& get(pugi::xml_node node, Make&& make) {
        const auto key = static_cast<const void*>(node.internal_object());
        auto at = known.find(key);
        if (at == known.end()) at = known.insert(key, make(node));
        return at.value();
    }

private:
    QHash<const void*, Value> known;
};

} // namespace

bool SoapClient::loadDescription(const QByteArray& description, QDeadlineTimer deadline) {
    tns.clear();
    location.clear();
    ops.clear();
    error.clear();
    steps = 0;

    Reading current;
    current.deadline = deadline;
    reading = &current;
    bool loaded = false;
    try {
        loaded = readDescription(description);
    } catch (const DeadlinePassed&) {
        tns.clear();
        location.clear();
        ops.clear();
        loaded = fail(QStringLiteral("time-out reading the service description"));
    } catch (...) {
        reading = nullptr;
        throw;
    }
    reading = nullptr;
    steps = current.steps;
    return loaded;
}

bool SoapClient::readDescription(const QByteArray& description) {
    pugi::xml_document doc;
    if (!doc.load_buffer(description.constData(), size_t(description.size())))
        return fail(QStringLiteral("service description is not XML"));
    const pugi::xml_node root = doc.document_element();
    if (!is(root, WsdlNs, "definitions")) return fail(QStringLiteral("not a service description"));
    tns = text(root.attribute("targetNamespace").value());

    // The first port with a SOAP 1.1 address.
    QString bindingName;
    for (pugi::xml_node service : children(root, WsdlNs, "service")) {
        for (pugi::xml_node port : children(service, WsdlNs, "port")) {
            const pugi::xml_node address = child(port, Soap11Ns, "address");
            if (!address) continue;
            location = text(address.attribute("location").value());
            bindingName = resolve(port, port.attribute("binding").value()).local;
            break;
        }
        if (!bindingName.isEmpty()) break;
    }
    if (bindingName.isEmpty()) return fail(QStringLiteral("no SOAP 1.1 port"));
    if (!ModInet::IsWebAddress(location)) return fail(QStringLiteral("the endpoint is not a web address"));

    const pugi::xml_node binding = named(root, WsdlNs, "binding", bindingName);
    const pugi::xml_node soapBinding = child(binding, Soap11Ns, "binding");
    if (!soapBinding) return fail(QStringLiteral("no SOAP 1.1 binding"));
    const QString defaultStyle = text(soapBinding.attribute("style").value());
    const pugi::xml_node portType =
        named(root, WsdlNs, "portType", resolve(binding, binding.attribute("type").value()).local);

    // Every name is looked up in an index made in one pass, never by a search per operation.
    const NameIndex portTypeOperations(portType, WsdlNs, "operation");
    const NameIndex messages(root, WsdlNs, "message");
    const SchemaIndex schemas(child(root, WsdlNs, "types"));
    PerNode<QList<pugi::xml_node>> partsOf;
    PerNode<QStringList> partNamesOf;
    PerNode<QStringList> sequenceOf;
    const auto parts = [&](pugi::xml_node message) -> const QList<pugi::xml_node>& {
        return partsOf.get(message, [](pugi::xml_node m) { return children(m, WsdlNs, "part"); });
    };

    const QList<pugi::xml_node> boundOperations = children(binding, WsdlNs, "operation");
    ops.reserve(boundOperations.size());
    for (pugi::xml_node bop : boundOperations) {
        Operation op;
        op.name = text(bop.attribute("name").value());
        const pugi::xml_node soapOp = child(bop, Soap11Ns, "operation");
        op.soapAction = text(soapOp.attribute("soapAction").value());
        QString style = text(soapOp.attribute("style").value());
        if (style.isEmpty()) style = defaultStyle;
        op.rpc = style == QLatin1String("rpc");
        const pugi::xml_node body = child(child(bop, WsdlNs, "input"), Soap11Ns, "body");

        const pugi::xml_node pop = portTypeOperations[op.name];
        const pugi::xml_node input = child(pop, WsdlNs, "input");
        const pugi::xml_node message = messages[resolve(input, input.attribute("message").value()).local];

        if (op.rpc) {
            op.wrapper = op.name;
            op.wrapperNamespace = text(body.attribute("namespace").value());
            if (op.wrapperNamespace.isEmpty()) op.wrapperNamespace = tns;
            op.inputs = partNamesOf.get(message, [&](pugi::xml_node m) {
                QStringList names;
                for (pugi::xml_node part : parts(m))
                    names << text(part.attribute("name").value());
                return names;
            });
            op.qualified = false;
        } else {
            // Document style: one part naming the wrapper element declared in the schema.
            pugi::xml_node part;
            for (pugi::xml_node p : parts(message))
                if (*p.attribute("element").value()) part = p;
            if (part) {
                const QualifiedName element = resolve(part, part.attribute("element").value());
                op.wrapper = element.local;
                op.wrapperNamespace = element.ns;
                if (const SchemaIndex::Found found = schemas.element(element.ns, element.local);
                    found.element) {
                    const pugi::xml_node decl = found.element;
                    op.qualified = text(found.schema.attribute("elementFormDefault").value()) ==
                                   QLatin1String("qualified");
                    pugi::xml_node type = child(decl, XsdNs, "complexType");
                    if (!type && *decl.attribute("type").value())
                        type = (*found.types)[resolve(decl, decl.attribute("type").value()).local];
                    op.inputs = sequenceOf.get(type, sequenceNames);
                }
            } else {
                op.wrapper = op.name;
                op.wrapperNamespace = tns;
            }
        }
        ops << op;
    }
    return true;
}

QString SoapClient::call(const QString& operation, const QStringList& arguments) {
    Request request;
    if (!prepareCall(operation, arguments, &request)) return {};
    return readAnswer(ModInet::HttpExchange(request.address, "POST", request.body, request.headers, timeout,
                                            ModInet::WaitMode::BlockInput));
}

bool SoapClient::prepareCall(const QString& operation, const QStringList& arguments, Request* out) {
    error.clear();
    const Operation* op = nullptr;
    for (const Operation& o : ops)
        if (o.name.compare(operation, Qt::CaseInsensitive) == 0) op = &o;
    if (!op) return fail(QStringLiteral("unknown operation ") + operation);
    if (arguments.size() != op->inputs.size())
        return fail(QStringLiteral("%1 expects %2 arguments").arg(op->name).arg(op->inputs.size()));
    if (!permittedBase.isEmpty() && !ModInet::SameSchemeAndHost(location, permittedBase))
        return fail(QStringLiteral("the endpoint is not at the base address"));

    pugi::xml_document request;
    pugi::xml_node decl = request.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = request.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = EnvelopeNs;
    envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    envelope.append_attribute("xmlns:xsd") = XsdNs;
    pugi::xml_node body = envelope.append_child("soap:Body");
    const bool prefixed = !op->wrapperNamespace.isEmpty();
    pugi::xml_node wrapper = body.append_child(((prefixed ? "m:" : "") + op->wrapper.toStdString()).c_str());
    if (prefixed) wrapper.append_attribute("xmlns:m") = op->wrapperNamespace.toStdString().c_str();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const std::string name = (prefixed && op->qualified ? "m:" : "") + op->inputs.at(i).toStdString();
        wrapper.append_child(name.c_str()).text().set(arguments.at(i).toStdString().c_str());
    }
    std::ostringstream envelopeText;
    request.save(envelopeText, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string payload = envelopeText.str();

    out->address = location;
    out->body = QByteArray(payload.data(), qsizetype(payload.size()));
    out->headers = {{"Content-Type", "text/xml; charset=utf-8"},
                    {"SOAPAction", '"' + op->soapAction.toUtf8() + '"'}};
    return true;
}

QString SoapClient::readAnswer(const ModInet::HttpResult& reply) {
    error.clear();
    // A fault comes with status 500 and fails here too.
    if (!reply.ok) {
        fail(reply.error);
        return {};
    }

    pugi::xml_document answer;
    if (!answer.load_buffer(reply.body.constData(), size_t(reply.body.size()))) {
        fail(QStringLiteral("the answer is not XML"));
        return {};
    }
    const pugi::xml_node answerBody = child(answer.document_element(), EnvelopeNs, "Body");
    if (!is(answer.document_element(), EnvelopeNs, "Envelope") || !answerBody) {
        fail(QStringLiteral("the answer is not a SOAP envelope"));
        return {};
    }
    const pugi::xml_node response =
        answerBody.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (!response || is(response, EnvelopeNs, "Fault")) {
        fail(QStringLiteral("fault: ") + allText(child(response, "", "faultstring")));
        return {};
    }
    const pugi::xml_node result =
        response.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    return result ? allText(result) : QString();
}
