// SPDX-License-Identifier: GPL-3.0-or-later
// The resources library is only bundled files; this gives the archive one object of its own.
namespace splicer_resources { int anchor = 0; }
