#pragma once

// Root of the framework's object classes (streams, XML items, values,
// controls, event targets, threads, the module). It holds no data; deleting
// through a YObject pointer destroys the whole object.
class YObject
{
public:
    YObject() = default;
    YObject(const YObject&) = default;
    YObject& operator=(const YObject&) = default;
    virtual ~YObject();
};
