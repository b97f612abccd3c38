/*
 * Writes the optional stub, then a library of the files named in the definition, then the edited
 * definition itself through Finish.
 */
#include "tools/setuppack/YSetupPack.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YLargeResourceLibraryWriter.h"
#include "installer/YSfx.h"

void YSetupPack(const YSetupPackOptions& options)
{
    YXmlItem root;
    root.LoadFromFile(options.definition);

    YStdFileStream output(options.output, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
    if (!options.stub.IsEmpty()) {
        YStdFileStream stub(options.stub, YStdFileStream::ReadFlag);
        YStream::CopyTo(stub, output);
    }
    // With a stub the library starts behind it, so its length is checked from here and not from
    // the start of the output.
    const int64_t libraryStart = output.GetPosition();
    YLargeResourceLibraryWriter writer(output, options.flags);
    YXmlTreeWalker walker;
    walker.Begin(&root);
    for (YXmlItem* item = &root; item != nullptr; item = walker.Next()) {
        if (!item->HasAttribute("source"))
            continue;
        YStdFileStream source(YJoinPath(options.sourceFolder, item->GetAttribute("source")), YStdFileStream::ReadFlag);
        writer.AddEntry(source, *item);
        // Must happen before Finish takes the tree, or the local path would be packed.
        item->RemoveAttribute("source");
    }
    const uint64_t length = writer.Finish(root);
    if (output.GetPosition() - libraryStart != static_cast<int64_t>(length))
        YThrow("Could not write the whole payload.");
    // The footer carries the library's length behind the payload; a bare library gets none.
    if (!options.stub.IsEmpty())
        YSfx::WriteFooter(output, length);
    output.Close();
}
