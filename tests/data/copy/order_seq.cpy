000100*  ORDER RECORD
000200 01  ORDER-REC.
000300     05  ORDER-NO        PIC X(6).
000400     05  ITEM            OCCURS 2 TIMES.
000500         10  ITEM-CODE   PIC X(4).
000600         10  QTY         PIC S9(3)V9(2)
000700                         COMP-3.
000800     05  MEMO            PIC N(5) OCCURS 2.
