       01  INVOICE.
           05  INV-NO           PIC 9(8).
           COPY invparty REPLACING ==:P:== BY ==BILL==.
           COPY invparty REPLACING ==:P:== BY ==SHIP==.
           05  INV-TOTAL        PIC S9(9)V99 COMP-3.
