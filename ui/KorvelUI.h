#pragma once

// The KorvelUI design module: type scale, themes, colour tokens and SoftGlass.
namespace korvel {}
