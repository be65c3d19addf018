000010 01  KEYED-REC.                                                   00000100
000020     05  K-COUNT        PIC S9(4) COMP VALUE 0.                   00000200
000030     05  K-TABLE OCCURS 5 TIMES ASCENDING KEY IS K-CODE           00000300
000040                 INDEXED BY K-IX.                                 00000400
000050         10  K-CODE     PIC X(3).                                 00000500
000060         10  K-AMT      PIC S9(5)V99 SIGN IS TRAILING.            00000600
000070     05  K-GRADE        PIC X.                                    00000700
000080         88  K-PASS     VALUE 'A' THRU 'C'.                       00000800
000090     05  K-NOTE         PIC X(8) VALUE 'AB. C'.                   00000900
000100     05  K-BIN          PIC 9(9) COMP-5.                          00001000
