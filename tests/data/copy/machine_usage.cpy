       01  CONTROL-BLOCK.
           05  CB-NAME             PIC X(8).
           05  CB-NEXT             USAGE POINTER.
           05  CB-HANDLER          USAGE PROCEDURE-POINTER.
           05  CB-SLOT             USAGE INDEX.
           05  CB-RATE             COMP-1.
           05  CB-TOTAL            USAGE IS COMPUTATIONAL-2.
           05  CB-FLAGS            PIC X(2).
