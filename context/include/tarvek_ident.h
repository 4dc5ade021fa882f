/* Identification texts; every library that includes this keeps its own copy. */
#ifndef TARVEK_IDENT_H
#define TARVEK_IDENT_H

#define TARVEK_VERSION_TEXT "2.4.1.0"
#define TARVEK_VENDOR_TEXT "Brennholt - Mallesk Software Development"

#endif
