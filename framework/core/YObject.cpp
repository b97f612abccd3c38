#include "framework/core/YObject.h"

YObject::~YObject() = default;
