#pragma once

#include "framework/io/YMemoryStream.h"
#include "framework/io/YSocketPlatform.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YLargeResourceLibraryWriter.h"
#include "installer/YSignature.h"
#include "installer/YUpdateSettings.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The socket service the local servers need before their first socket.
inline void StartSockets()
{
    ASSERT_TRUE(YSocketPlatform::Startup());
}

// A key pair made for the test, installed as the maker's key for its run;
// the build's settings come back afterwards.
class YUpdateKeys
{
public:
    YUpdateKeys()
    {
        previous = YGetUpdateSettings();
        YSignature::GenerateKeyPair(publicKey, secretKey);
        YSignature::GenerateKeyPair(otherPublicKey, otherSecretKey);
        YUpdateSettings settings = previous;
        settings.publicKey = publicKey;
        settings.hasPublicKey = true;
        settings.webAddress = YString("https://maker.example/");
        YSetUpdateSettings(settings);
    }
    ~YUpdateKeys() { YSetUpdateSettings(previous); }

    void SetServer(const std::string& address)
    {
        YUpdateSettings settings = YGetUpdateSettings();
        settings.serverAddress = FromUtf8(address);
        YSetUpdateSettings(settings);
    }

    // The bytes with their signature record appended.
    std::string Signed(const std::string& bytes, YSignature::Kind kind, bool otherKey = false) const
    {
        YMemoryStream stream;
        Fill(stream, bytes);
        YSignature::AppendRecord(stream, kind, otherKey ? otherSecretKey : secretKey);
        return Contents(stream);
    }
    // The detached record of the bytes.
    std::string Record(const std::string& bytes, YSignature::Kind kind) const
    {
        YMemoryStream content;
        Fill(content, bytes);
        const YSignature::Signature signature = YSignature::Sign(content, content.GetSize(), kind, secretKey);
        YMemoryStream record;
        YSignature::WriteRecord(record, signature);
        return Contents(record);
    }

    YSignature::PublicKey publicKey{};
    YSignature::SecretKey secretKey{};
    YSignature::PublicKey otherPublicKey{};
    YSignature::SecretKey otherSecretKey{};

private:
    YUpdateSettings previous;
};

// A payload library of the definition; every element with a "source"
// attribute becomes an entry with the content files[source].
inline std::string PackLibrary(const std::string& definition, const std::map<std::string, std::string>& files)
{
    YXmlItem root;
    YMemoryStream text;
    Fill(text, definition);
    root.LoadComplete(text);
    YMemoryStream library;
    YLargeResourceLibraryWriter writer(library, 7);
    YXmlTreeWalker walker;
    walker.Begin(&root);
    for (YXmlItem* item = &root; item != nullptr; item = walker.Next()) {
        if (!item->HasAttribute("source"))
            continue;
        YMemoryStream entry;
        Fill(entry, files.at(Utf8(item->GetAttribute("source"))));
        entry.Seek(0, YStream::FromStart);
        writer.AddEntry(entry, *item);
        item->RemoveAttribute("source");
    }
    writer.Finish(root);
    return Contents(library);
}

// The XML document as zlib-compressed UTF-8 XML.
inline std::string CompressedXml(const std::string& xml)
{
    YXmlItem root;
    YMemoryStream text;
    Fill(text, xml);
    root.LoadComplete(text);
    YMemoryStream out;
    root.SaveToCompressedStream(out, YString("utf-8"));
    return Contents(out);
}

// An HTTP/1.0 reply with a body.
inline YLocalHTTPServer::Reply HttpReply(const std::string& body, int status = 200)
{
    std::string head = "HTTP/1.0 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                       "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return YLocalHTTPServer::Reply{head + body};
}

// The request line's target ("/path?query") of a recorded request.
inline std::string RequestTarget(const std::string& request)
{
    const size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// A scratch folder with the "setup.state" of an installation in app/ and
// the test's maker key.
class YUpdateFolder : public YScratchFolder
{
protected:
    void SetUp() override
    {
        YScratchFolder::SetUp();
        StartSockets();
        app = Utf8(Path("app"));
    }
    // address: the state's "updateaddress" (none when empty).
    void WriteState(const std::string& address)
    {
        Write("setup.state", "<install name=\"App\" mainpath=\"" + app + "\"" +
                                 (address.empty() ? "" : " updateaddress=\"" + address + "\"") +
                                 " time=\"2020-01-01 00:00:00\"><files enabled=\"1\" currentpath=\"" + app +
                                 "\"/></install>");
    }
    // A package that writes the file into app/, signed unless told otherwise.
    std::string Package(const std::string& information, const std::string& file, bool sign = true)
    {
        const std::string library = PackLibrary("<install>" + information + "<files><file name=\"" + file +
                                                    "\" op=\"create\" update=\"1\" source=\"x\"/></files></install>",
                                                {{"x", "content of " + file}});
        return sign ? keys.Signed(library, YSignature::Kind::Package) : library;
    }

    YUpdateKeys keys;
    std::string app;
};
